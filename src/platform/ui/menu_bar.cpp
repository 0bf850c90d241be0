#include "menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kelvora::ui {

MenuBarAdapter::MenuBarAdapter(const MenuModel& model, QMenuBar* bar, QWidget* shortcutOwner)
    : QObject(bar), model_(model), bar_(bar), shortcutOwner_(shortcutOwner) {
    for (const MenuPad& pad : model.pads()) {
        QMenu* menu = bar->addMenu(pad.prompt);
        menu->menuAction()->setStatusTip(pad.status);
        const QString name = MenuModel::plainPrompt(pad.prompt);
        pads_.emplace_back(menu->menuAction(), name);
        addBars(menu, pad.bars, QStringList{name});
    }
    refresh();
}

QAction* MenuBarAdapter::makeAction(QObject* parent, const MenuBar& bar, const QStringList& path) {
    auto* action = new QAction(bar.prompt, parent);
    action->setStatusTip(bar.status);
    if (!bar.shortcut.isEmpty()) action->setShortcut(bar.shortcut);
    if (!bar.shortcutText.isEmpty()) {
        // Qt shows what follows the tab in the shortcut column, so this text replaces the display
        // only; the key set above still works.
        action->setText(bar.prompt + QLatin1Char('\t') + bar.shortcutText);
    }
    // The path is captured by value and resolved again on each trigger, so conditions are judged
    // at that moment; a refused choice passes silently.
    connect(action, &QAction::triggered, this, [this, path] { (void)model_.choose(path); });
    items_.push_back(Item{action, path});
    return action;
}

void MenuBarAdapter::addBars(QMenu* menu, const std::vector<MenuBar>& bars,
                             const QStringList& path) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { onShow(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] { onHide(menu); });
    for (const MenuBar& bar : bars) {
        const QStringList barPath = path + QStringList{MenuModel::plainPrompt(bar.prompt)};
        if (bar.isSeparator()) {
            menu->addSeparator();
        } else if (!bar.submenu.empty() && !bar.mouseReachable) {
            menu->addSeparator();
            for (const MenuBar& hidden : bar.submenu) {
                if (hidden.isSeparator()) continue;
                const QStringList hiddenPath =
                    barPath + QStringList{MenuModel::plainPrompt(hidden.prompt)};
                // The path keeps the unreachable submenu's own prompt, so the model checks the
                // pad, that submenu and the bar itself before running anything.
                QAction* a = makeAction(shortcutOwner_, hidden, hiddenPath);
                a->setShortcutContext(Qt::ApplicationShortcut);
                if (shortcutOwner_) shortcutOwner_->addAction(a);
            }
        } else if (!bar.submenu.empty()) {
            QMenu* sub = menu->addMenu(bar.prompt);
            sub->menuAction()->setStatusTip(bar.status);
            // The submenu's own entry is recorded too, so that opening the parent menu can grey
            // it.
            items_.push_back(Item{sub->menuAction(), barPath});
            addBars(sub, bar.submenu, barPath);
        } else {
            menu->addAction(makeAction(menu, bar, barPath));
        }
    }
}

void MenuBarAdapter::onShow(QMenu* menu) {
    refresh();
    for (const Item& item : items_) {
        if (menu->actions().contains(item.action))
            item.action->setEnabled(model_.available(item.path));
    }
}

void MenuBarAdapter::onHide(QMenu* menu) {
    for (const Item& item : items_) {
        // Entries that open a submenu keep their state, since they carry no shortcut that must
        // stay live.
        if (menu->actions().contains(item.action) && !item.action->menu()) {
            item.action->setEnabled(true);
        }
    }
}

void MenuBarAdapter::refresh() {
    for (const auto& [action, name] : pads_)
        action->setEnabled(model_.padAvailable(name));
}

}  // namespace kelvora::ui
