#include "menu/debug_console.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/ui/table_grid_view.h"
#include "records/change_log.h"

namespace kelvora::menu {

namespace {

const QString kPress = QStringLiteral("Press key/mouse to continue ");

// The run values the console shows, by the names the program's procedures use.
const char* const kRunValues[] = {"maccess",   "items",     "brno",       "platrx",  "trxtypeno",
                                  "msetno",    "mtitle",    "thecompany", "version", "curdate",
                                  "errorcode", "localpath", "datapath"};

// Exact numbers show two decimals and others six, so 7 reads 7.00 or 7.000000. Types without a
// case here, such as a date with time, give an empty text.
QString valueText(const dbf::Value& v) {
    switch (v.type()) {
        case dbf::ValueType::Character:
            return QString::fromLatin1(v.bytes().data(), static_cast<qsizetype>(v.bytes().size()));
        case dbf::ValueType::Numeric:
            return QString::number(v.number(), 'f', v.isExact() ? 2 : 6);
        case dbf::ValueType::Date: {
            int y = 0, m = 0, d = 0;
            v.date().toYmd(y, m, d);
            return QDate(y, m, d).toString(QStringLiteral("MM/dd/yyyy"));
        }
        case dbf::ValueType::Logical:
            return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        default:
            return {};
    }
}

// `field` has to be given in upper case, since only the column's name is converted. A table
// without the column gives an empty text, so the change-log call needs no test of its own.
std::string fieldIfAny(const dbf::WorkArea& area, const char* field) {
    for (const dbf::ColumnInfo& c : area.columns())
        if (dbf::upperAscii(c.name) == field) return core::textOf(area, field);
    return {};
}

}  // namespace

DebugBrowse::DebugBrowse(core::RunState& rs, dbf::WorkArea& area, QWidget* parent)
    : ui::Form(parent) {
    setObjectName(QStringLiteral("DebugBrowse"));
    const QString alias = QString::fromStdString(area.alias());
    setWindowTitle(QStringLiteral("DEBUG BROWSE: Table ") + alias + QStringLiteral(" - ESC exits"));
    setDecoration(ui::Decoration{true, true, true, true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    std::vector<ui::GridColumn> columns;
    for (const dbf::ColumnInfo& c : area.columns()) {
        if (dbf::upperAscii(c.name) == "PASSWORD") continue;  // never shown, never edited
        ui::CellEditor editor = ui::CellEditor::None;
        if (c.type == 'C')
            editor = ui::CellEditor::Text;
        else if (c.type == 'N' || c.type == 'F' || c.type == 'I' || c.type == 'Y')
            editor = ui::CellEditor::Number;
        else if (c.type == 'L')
            editor = ui::CellEditor::Check;
        columns.push_back(ui::GridColumn::bound(QString::fromStdString(c.name), c.name, editor));
    }
    model_ =
        new ui::TableGridModel(rs.db(), area, std::move(columns), os::CodePage::Windows1252, this);
    auto* view = new ui::TableGridView(model_, this);
    view->setObjectName(QStringLiteral("Grid"));
    (new QVBoxLayout(this))->addWidget(view);
    // Only a saved edit changes a single row here (nothing refreshes this grid), so each such
    // change is one change-log row for the row the edit went to.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [&rs, &area, alias](const QModelIndex& from, const QModelIndex& to) {
                if (from.row() != to.row()) return;
                const dbf::WorkArea* local = rs.db().area("LOCAL");
                const int user = local && !local->eof()
                                     ? static_cast<int>(core::numberOf(*local, "USER_NO"))
                                     : 0;
                records::addmoddel(rs, fieldIfAny(area, "TRX_NO"), fieldIfAny(area, "ITEM_NO"),
                                   user, alias.toStdString() + " - Debug edit");
            });
    auto* escape = new QPushButton(this);
    escape->hide();
    setEscapeButton(escape);
    connect(escape, &QPushButton::clicked, this, [this] { done(0); });
    resize(760, 480);  // inside the smallest screen with its frame
}

DebugConsole::DebugConsole(core::RunState& rs, const QString& calledFrom, QWidget* parent)
    : ui::Form(parent), rs_(rs) {
    setObjectName(QStringLiteral("debug"));
    setWindowTitle(QStringLiteral("Ctrl+Q exits browse"));
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    selected_ = rs.db().selectedNumber();
    for (const dbf::AreaInfo& a : rs.db().openAreas())
        if (a.number >= 1 && a.number <= 50) areas_.push_back(a);

    if (!calledFrom.isEmpty()) info_ << QStringLiteral("DEBUG CALLED FROM: ") + calledFrom;
    info_ << QStringLiteral("READ LEVEL=") + QString::number(rs.ui().modalDepth());
    info_ << QStringLiteral("Tables in use.") + (areas_.empty() ? QStringLiteral("NO") : QString());
    for (const dbf::AreaInfo& a : areas_)
        info_ << QStringLiteral("%1 %2  record %3")
                     .arg(a.number, 2)
                     .arg(QString::fromStdString(a.alias))
                     .arg(a.eof ? QStringLiteral("EOF") : QString::number(a.recno));

    // The lines in a list of their own beside the commands: one line per open table would run
    // off the smallest screen.
    auto* columns = new QHBoxLayout(this);
    auto* lines = new QListWidget(this);
    lines->setObjectName(QStringLiteral("Info"));
    lines->addItems(info_);
    lines->setFocusPolicy(Qt::NoFocus);
    columns->addWidget(lines);
    auto* layout = new QVBoxLayout;
    columns->addLayout(layout);
    if (levelFive()) {
        layout->addWidget(new QLabel(QStringLiteral("Execute Command"), this));
        auto* command = new QLineEdit(this);
        command->setObjectName(QStringLiteral("Command"));
        layout->addWidget(command);
        connect(command, &QLineEdit::editingFinished, this, [this, command] {
            if (command->text().trimmed().isEmpty()) return;
            rs_.ui().waitKey(runCommand(command->text()) + QLatin1Char('\r') + kPress);
            command->clear();
        });
        layout->addWidget(new QLabel(QStringLiteral("Display Variables Like:"), this));
        auto* pattern = new QLineEdit(this);
        pattern->setObjectName(QStringLiteral("Variables"));
        layout->addWidget(pattern);
        connect(pattern, &QLineEdit::returnPressed, this, [this, pattern] {
            rs_.ui().waitKey(variablesLike(pattern->text()) + QStringLiteral("\r\r") + kPress);
        });
    }
    if (levelFive()) {
        layout->addWidget(new QLabel(QStringLiteral("Double click on table for browsing:"), this));
        auto* tables = new QListWidget(this);
        tables->setObjectName(QStringLiteral("Tables"));
        for (const dbf::AreaInfo& a : areas_) {
            auto* item = new QListWidgetItem(
                QStringLiteral("%1 %2").arg(a.number, 2).arg(QString::fromStdString(a.alias)),
                tables);
            item->setData(Qt::UserRole, a.number);
            if (a.number == selected_) tables->setCurrentItem(item);
        }
        layout->addWidget(tables);
        connect(tables, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { (void)browse(item->data(Qt::UserRole).toInt()); });
    }
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(exitButton);
    setEscapeButton(exitButton);
    connect(exitButton, &QPushButton::clicked, this, [this] { done(0); });
    layout->addWidget(new QLabel(QStringLiteral("(IF YOU GET STUCK)"), this));
    auto* stuckButton = new QPushButton(QStringLiteral("Quit"), this);
    stuckButton->setObjectName(QStringLiteral("Stuck"));
    layout->addWidget(stuckButton);
    connect(stuckButton, &QPushButton::clicked, this, [this] { stuck(); });
}

// Exactly 5: a higher level does not qualify.
bool DebugConsole::levelFive() const {
    return rs_.maccess == 5;
}

// The first word is the verb, in either case, and the second its argument; further words are
// ignored. A missing word becomes an empty string, so GO alone gets the usage text. Unknown verbs,
// HELP among them, fall through to the command list.
QString DebugConsole::runCommand(const QString& line) {
    if (!levelFive()) return {};
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    const QString verb = words.value(0).toUpper();
    const QString arg = words.value(1);
    if (verb == QLatin1String("LIST")) {
        QStringList out;
        for (const dbf::AreaInfo& a : rs_.db().openAreas()) {
            dbf::WorkArea* area = rs_.db().area(a.number);
            // An area or a count that cannot be had shows as 0.
            auto count = area ? area->recordCount() : dbf::Result<uint32_t>(0u);
            out << QStringLiteral("%1 %2 record %3 of %4 order %5")
                       .arg(a.number, 2)
                       .arg(QString::fromStdString(a.alias))
                       .arg(a.recno)
                       .arg(count.ok() ? *count : 0)
                       .arg(QString::fromStdString(a.order));
        }
        return out.isEmpty() ? QStringLiteral("No tables are open.") : out.join(QLatin1Char('\r'));
    }
    if (verb == QLatin1String("GO")) {
        dbf::WorkArea* area = rs_.db().selected();
        bool ok = false;
        // Negative numbers and letters are refused, so GO -3 and GO abc move nothing.
        const uint recno = arg.toUInt(&ok);
        if (!area || !ok) return QStringLiteral("GO needs a record number and a selected table.");
        const dbf::Status s = area->goTo(recno);
        return s.ok() ? QStringLiteral("Record %1").arg(area->recno())
                      : QString::fromStdString(s.message());
    }
    if (verb == QLatin1String("SELECT")) {
        const dbf::Status s = rs_.db().select(arg.toUpper().toStdString());
        return s.ok() ? QStringLiteral("Selected ") + arg.toUpper()
                      : QString::fromStdString(s.message());
    }
    return QStringLiteral("Commands: LIST, GO record, SELECT alias, HELP.");
}

QString DebugConsole::variablesLike(const QString& pattern) {
    if (!levelFive()) return {};
    const QString wildcard = pattern.trimmed().isEmpty() ? QStringLiteral("*") : pattern.trimmed();
    // The wildcard has to cover the whole name: m* finds maccess, msetno and mtitle, while m alone
    // finds nothing. A name for which the run state has no value is left out of the list.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(wildcard),
                                   QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const char* name : kRunValues) {
        const QString n = QString::fromLatin1(name);
        if (!match.match(n).hasMatch()) continue;
        if (auto v = rs_.variable(name)) out << n + QStringLiteral(" = ") + valueText(*v);
    }
    return out.join(QLatin1Char('\r'));
}

bool DebugConsole::browse(int areaNumber) {
    if (!levelFive()) return false;
    // Looked up again by number, because the area may have been closed since the list was filled.
    dbf::WorkArea* area = rs_.db().area(areaNumber);
    if (!area) return false;
    DebugBrowse grid(rs_, *area);
    (void)rs_.ui().runModal(grid);
    // Says that the grid was shown, whatever was done in it.
    return true;
}

void DebugConsole::stuck() {
    rs_.endProgram(0);
}

// Puts the tables of the snapshot back on their records. With 20 rows, a table that stood at the
// end goes to its bottom row and then one skip further. Areas closed meanwhile are passed over,
// and a failed move does not keep the other tables from being put back.
void DebugConsole::onClose() {
    for (const dbf::AreaInfo& a : areas_) {
        dbf::WorkArea* area = rs_.db().area(a.number);
        if (!area) continue;
        auto count = area->recordCount();
        if (!count.ok() || *count == 0) continue;  // an empty table is left alone
        if (a.eof) {
            if (*count > 1 && area->goBottom().ok()) (void)area->skip(1);
            continue;
        }
        (void)area->goTo(a.recno);
    }
    // Undoes a SELECT command given in the console.
    if (selected_ > 0) (void)rs_.db().select(selected_);
}

void debug(core::RunState& rs, const QString& calledFrom) {
    DebugConsole console(rs, calledFrom);
    (void)rs.ui().runModal(console);
}

}  // namespace kelvora::menu
