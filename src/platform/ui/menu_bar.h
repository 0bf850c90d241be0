#pragma once
// Builds a QMenuBar from a MenuModel. Conditions are evaluated when a pad's menu opens (its bars
// are enabled or greyed then) and again when a bar is chosen or its shortcut pressed, because Qt
// does not re-check a closed menu: between openings every action stays enabled so its shortcut
// reaches the model, which refuses it when the chain of conditions does not hold. refresh()
// re-evaluates the pads themselves (after login or logout, a transaction opening or ending, a page
// change).

#include <QObject>
#include <QStringList>
#include <vector>

#include "platform/ui/menu_model.h"

class QAction;
class QMenu;
class QMenuBar;

namespace kelvora::ui {

class MenuBarAdapter final : public QObject {
    Q_OBJECT
  public:
    // The model must outlive the adapter. Bars of a submenu the mouse cannot reach become actions
    // of `shortcutOwner` (the main window), so only their shortcuts work.
    MenuBarAdapter(const MenuModel& model, QMenuBar* bar, QWidget* shortcutOwner);

    void refresh();

  private:
    struct Item {
        QAction* action;
        QStringList path;
    };
    void addBars(QMenu* menu, const std::vector<MenuBar>& bars, const QStringList& path);
    QAction* makeAction(QObject* parent, const MenuBar& bar, const QStringList& path);
    void onShow(QMenu* menu);
    void onHide(QMenu* menu);

    const MenuModel& model_;
    QMenuBar* bar_;
    QWidget* shortcutOwner_;
    std::vector<std::pair<QAction*, QString>> pads_;
    std::vector<Item> items_;
};

}  // namespace kelvora::ui
