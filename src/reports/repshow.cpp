#include "reports/repshow.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/record_fields.h"
#include "platform/os/program_error.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"
#include "reports/report_pattern.h"

namespace kelvora::reports {

QKeyCombination lineDetailsKey() {
    return QKeyCombination(Qt::AltModifier, Qt::Key_F12);
}

RepshowForm::RepshowForm(core::RunState& rs, const QString& title, const QString& columnHeading,
                         const QString& headingLine, bool showDetails)
    : rs_(rs) {
    setObjectName(QStringLiteral("Repshow"));
    setWindowTitle(title);
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    // The caller saved and cleared the hot keys and bound the line details: they stay in force.
    setHotKeyPolicy(ui::HotKeyPolicy::Untouched);
    dbf::WorkArea* temp = rs.db().area(kPawnTemp);
    if (!temp) throw os::ProgramError(QStringLiteral("Alias 'PawnTemp' is not found."));
    core::check(temp->goTop());

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(headingLine, this);
    heading_->setFont(fixed);
    layout->addWidget(heading_);

    std::vector<ui::GridColumn> columns{ui::GridColumn::bound(columnHeading, "XLINE")};
    auto* model = new ui::TableGridModel(rs.db(), *temp, std::move(columns));
    grid_ = new ui::TableGridView(model, this);
    model->setParent(grid_);
    grid_->setObjectName(QStringLiteral("Lines"));
    grid_->setFont(fixed);
    grid_->horizontalHeader()->setFont(fixed);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    grid_->verticalHeader()->setVisible(false);  // no record marks
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(showDetails ? QAbstractItemView::SingleSelection
                                        : QAbstractItemView::NoSelection);
    grid_->setColumnWidth(
        0, QFontMetrics(fixed).horizontalAdvance(QString(kXlineWidth, QLatin1Char('W'))));
    // As wide as a whole line where the screen allows, so every column of a report shows; on a
    // narrower screen the rest scrolls into view.
    const int wholeLine = grid_->columnWidth(0) + grid_->verticalScrollBar()->sizeHint().width() +
                          2 * grid_->frameWidth();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 60 : wholeLine;
    grid_->setMinimumWidth(std::min(wholeLine, room));
    grid_->setMinimumHeight(QFontMetrics(fixed).height() * 24);
    grid_->followPointer();
    grid_->selectionModel()->clearSelection();  // at the first line, none selected
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    details_ = new QPushButton(QStringLiteral("Show Line &Details"), this);
    details_->setVisible(showDetails);
    auto* exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    buttons->addWidget(details_);
    buttons->addStretch();
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);
    connect(details_, &QPushButton::clicked, this, &RepshowForm::pressDetails);
    connect(exitButton, &QPushButton::clicked, this, &RepshowForm::pressExit);
    setEscapeButton(exitButton);
    grid_->setFocus();
}

QString RepshowForm::columnHeading() const {
    return grid_->model()->headerData(0, Qt::Horizontal).toString();
}

QString RepshowForm::lineAt(int row) const {
    return grid_->model()->data(grid_->model()->index(row, 0)).toString();
}

int RepshowForm::lineCount() const {
    auto* model = grid_->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

void RepshowForm::pressDetails() {
    (void)rs_.ui().hotKeys().trigger(lineDetailsKey());
    grid_->setFocus();
}

void Repshow(core::RunState& rs, const QString& title, const QString& columnHeading,
             const QString& headingLine, bool showDetails) {
    RepshowForm form(rs, title, columnHeading, headingLine, showDetails);
    (void)rs.ui().runModal(form);
}

}  // namespace kelvora::reports
