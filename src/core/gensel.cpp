#include "core/gensel.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/error_handler.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "platform/ui/box_codes.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/table_grid_view.h"

namespace kelvora::core {

using dbf::Status;

// The scan goes by record number and stops on the first deleted row, which leaves the pointer
// there for recall: with records 3 and 4 of 5 deleted, record 3 is reused. An empty table skips
// the loop and gets its row from appendBlank. A failing step returns its status and the rest is
// skipped.
Status genSelAddNew(dbf::WorkArea& area) {
    auto count = area.recordCount();
    if (!count) return count.status();
    uint32_t reuse = 0;
    for (uint32_t r = 1; r <= *count && reuse == 0; ++r) {
        if (auto s = area.goTo(r); !s) return s;
        if (area.deleted()) reuse = r;
    }
    if (reuse != 0) {
        if (auto s = area.recall(); !s) return s;
    } else if (auto added = area.appendBlank(); !added) {
        return added.status();
    }
    // A recalled row still holds its old values, so the blanks are written whether the row was
    // reused or appended.
    std::vector<dbf::FieldAssignment> blanks;
    for (const auto& c : area.columns())
        blanks.push_back({c.name, dbf::blankValue(c)});
    return area.replace(blanks);
}

namespace {

// Where the alias stood when the grid opened.
struct NotedPosition {
    // A record number alone can't describe a pointer before the first or after the last row, hence
    // the two flags beside it.
    uint32_t recno = 0;
    bool eof = false;
    bool bof = false;
};

// The end and the beginning have no record number to go to, so they are reached by stepping one
// row past the last or the first. eof is tested first and wins when both flags are set. Errors are
// ignored, and a recno of 0 leaves the pointer where it is.
void restorePosition(dbf::WorkArea& area, const NotedPosition& p) {
    if (p.eof) {
        if (area.goBottom()) (void)area.skip(1);
    } else if (p.bof) {
        if (area.goTop()) (void)area.skip(-1);
    } else if (p.recno > 0) {
        (void)area.goTo(p.recno);
    }
}

class GenSelForm final : public ui::Form {
  public:
    GenSelForm(RunState& rs, const GenSelParams& p, const GenSelOptions& o, dbf::WorkArea& area,
               bool atEnd)
        : rs_(rs), p_(p), o_(o), area_(area) {
        setObjectName(QStringLiteral("GenSel"));
        setWindowTitle(p.title());
        setDecoration({.closeBox = true});
        setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
        auto* outer = new QHBoxLayout(this);
        auto* left = new QVBoxLayout;
        outer->addLayout(left);
        if (!o.topLine.isEmpty()) {
            auto* top = new QLabel(o.topLine, this);
            top->setObjectName(QStringLiteral("TopLine"));
            left->addWidget(top);
        }
        rows_ = rowsCounted(area);
        if (p.tagSort && rows_ > 1) {
            // The gap holds a cyan sample of the sortable headers' colour.
            auto* note = new QLabel(area.store().tags().empty()
                                        ? QString()
                                        : QStringLiteral("(Click on        column header to sort)"),
                                    this);
            note->setObjectName(QStringLiteral("SortNote"));
            left->addWidget(note);
        }
        gridBox_ = new QVBoxLayout;
        left->addLayout(gridBox_);
        auto* f1 = new QLabel(QStringLiteral("F1 for help"), this);
        left->addWidget(f1);
        auto* buttons = new QVBoxLayout;
        outer->addLayout(buttons);
        auto button = [&](const char* name, const QString& caption, bool shown) {
            auto* b = new QPushButton(caption, this);
            b->setObjectName(QString::fromLatin1(name));
            b->setVisible(shown);
            buttons->addWidget(b);
            return b;
        };
        select_ = button("Select", p.selectCaption(), p.select);
        edit_ = button("Edit", QStringLiteral("Edit"), p.edit);
        add_ = button("AddNew", QStringLiteral("AddNew"), p.addNew);
        delete_ = button("Delete", QStringLiteral("Delete"), p.remove && !atEnd);
        undo_ = button("UndoRow", QStringLiteral("Undo row"), p.undoRow);
        help_ = button("Help", QStringLiteral("Help"), !p.helpFile.isEmpty());
        exit_ = button("Exit", p.exitCaption(), true);
        buttons->addStretch();
        setEscapeButton(exit_);
        setCloseBoxHandler([this] { done(0); });
        connect(select_, &QPushButton::clicked, this, [this] {
            selected_ = true;
            done(1);
        });
        connect(exit_, &QPushButton::clicked, this, [this] { done(0); });
        connect(edit_, &QPushButton::clicked, this, [this] { makeEditable(); });
        connect(add_, &QPushButton::clicked, this, [this] {
            // A failed add is reported and the list stays as it was.
            if (!runWritePath(rs_, [this] { check(genSelAddNew(area_)); })) return;
            delete_->setVisible(true);
            makeEditable();
        });
        connect(delete_, &QPushButton::clicked, this, [this] { deleteRow(); });
        connect(undo_, &QPushButton::clicked, this, [this] {
            area_.revert();
            buildGrid();
        });
        connect(help_, &QPushButton::clicked, this, [this] { showHelpFile(); });
        buildGrid();
    }

    [[nodiscard]] bool selected() const { return selected_; }
    static constexpr int kFullGridHeight = 330;

  protected:
    // F1 shows the list's own help file while the form is open; the form's policy gives the
    // program's F1 back at closing.
    void onOpen() override {
        // Without a help file the F1 binding already in force stays.
        if (p_.helpFile.isEmpty()) return;
        rs_.ui().hotKeys().bind(
            QKeyCombination(Qt::Key_F1), [this] { showHelpFile(); }, QStringLiteral("GenSel help"));
    }

  public:
    // The rows the height is made for: with fewer than 100 records the rows shown under the
    // filter (deleted ones hidden), else the record count. The pointer is put back.
    static int rowsCounted(dbf::WorkArea& area) {
        auto records = area.recordCount();
        if (!records) return 0;
        // The exact number matters only below 18 rows, so a large table is spared the filtered
        // count. A table of 100 records with 5 shown therefore counts as 100 and gets the
        // full-height grid.
        if (*records >= 100) return static_cast<int>(*records);
        const NotedPosition noted{area.recno(), area.eof(), area.bof()};
        auto shown = area.count();
        restorePosition(area, noted);
        // Restoring an end or beginning position leaves the pointer outside the rows, so it is
        // moved to the first one for the grid.
        if (noted.eof || noted.bof) (void)area.goTop();
        return shown ? static_cast<int>(*shown) : 0;
    }
    [[nodiscard]] ui::TableGridView* grid() const { return view_; }

  private:
    // Edit lifts READONLY but not DISABLE. The focus is set after the rebuild because buildGrid
    // replaces view_, and a focus given earlier would go away with the old grid.
    void makeEditable() {
        editPressed_ = true;
        buildGrid();
        view_->setFocus();
    }

    void deleteRow() {
        if (MBox(rs_.ui(), QStringLiteral("Are you sure you want to delete the selected record?"),
                 QStringLiteral("Record Deletion!"),
                 ui::box::kYesNo) != static_cast<int>(ui::Button::Yes))
            return;
        // A failed delete is reported and the list stays as it was.
        if (!runWritePath(rs_, [this] { check(area_.deleteRow()); })) return;
        // Deleting ends the edit state, so a READONLY grid takes edits again only after another
        // press of Edit or AddNew.
        editPressed_ = false;
        buildGrid();
        if (area_.eof()) delete_->setVisible(false);
    }

    void showHelpFile() {
        QFile file(p_.helpFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            MBox(rs_.ui(), QStringLiteral("HelpFile ") + p_.helpFile + QStringLiteral(" not found"),
                 QStringLiteral("HelpFile Notice!"));
            return;
        }
        ui::Form viewer;
        viewer.setObjectName(QStringLiteral("GenSelHelp"));
        viewer.setWindowTitle(p_.helpFile);
        viewer.setDecoration({.closeBox = true});
        // The text is decoded with the system's local 8-bit encoding. The viewer lives on the
        // stack and owns this widget, which is sound because runModal returns after the viewer has
        // closed.
        auto* text = new QPlainTextEdit(QString::fromLocal8Bit(file.readAll()), &viewer);
        text->setObjectName(QStringLiteral("HelpText"));
        text->setReadOnly(true);
        (new QVBoxLayout(&viewer))->addWidget(text);
        (void)rs_.ui().runModal(viewer);
    }

    // The grid is made anew whenever the columns' editability changes.
    void buildGrid() {
        std::vector<ui::GridColumn> columns;
        std::vector<int> widths;
        const auto& fields = area_.columns();
        for (int i = 0; i < p_.fields.size(); ++i) {
            const int n = i + 1;
            const QString title = i < p_.titles.size() ? p_.titles[i].trimmed() : QString();
            const int field = dbf::findColumn(fields, p_.fields[i].toStdString());
            if (n > kGenSelMaxFields || field < 0) {
                columns.push_back(ui::GridColumn::computedColumn(title, {}));
                widths.push_back(36);
                continue;
            }
            const dbf::ColumnInfo& info = fields[static_cast<size_t>(field)];
            const bool text = info.type == 'C' || info.type == 'M';
            ui::CellEditor editor = ui::CellEditor::None;
            if (p_.columnEditable(n, editPressed_)) {
                editor = ui::CellEditor::Text;
                if (info.type == 'N' || info.type == 'F' || info.type == 'I' || info.type == 'Y')
                    editor = ui::CellEditor::Number;
                if (info.type == 'L') editor = ui::CellEditor::Check;
                if (text && p_.upperColumns.count(n)) editor = ui::CellEditor::UpperText;
            }
            ui::GridColumn c = ui::GridColumn::bound(title, info.name, editor);
            if (text && p_.maskedColumns.count(n)) {
                c.editor = ui::CellEditor::Password;
                c.hashPassword = o_.hashPassword;
            }
            columns.push_back(std::move(c));
            widths.push_back(genSelColumnWidth(info.width, title, o_.widthFactor));
        }
        auto* model = new ui::TableGridModel(rs_.db(), area_, std::move(columns));
        auto* view = new ui::TableGridView(model, this);
        model->setParent(view);
        view->setObjectName(QStringLiteral("Grid"));
        view->horizontalHeader()->setVisible(p_.headerRow());
        for (size_t i = 0; i < widths.size(); ++i)
            view->setColumnWidth(static_cast<int>(i), widths[i]);
        const int rows = rows_;  // counted once: a count would commit a buffered row
        if (rows < 18) {
            // Every row shown, however tall the system's font makes them.
            const int header = p_.headerRow() ? view->horizontalHeader()->sizeHint().height() : 0;
            const int shown = header + rows * view->verticalHeader()->defaultSectionSize() +
                              2 * view->frameWidth();
            view->setFixedHeight(std::max({50, kFullGridHeight - 18 * (17 - rows), shown}));
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        const bool sorting = p_.tagSort && rows > 1;
        view->setSortingEnabled(false);
        view->horizontalHeader()->setSectionsClickable(sorting);
        // Headers a click sorts on (their field has a tag) are cyan.
        if (sorting)
            model->setHeaderColours([model](int column) {
                return model->sortable(column) ? QVariant(QColor(Qt::cyan)) : QVariant();
            });
        if (sorting)
            connect(view->horizontalHeader(), &QHeaderView::sectionClicked, model,
                    [model, view](int section) {
                        if (model->sortByColumn(section)) view->followPointer();
                    });
        if (view_) {
            gridBox_->removeWidget(view_);
            delete view_;  // never the sender: the grid's own signals do not rebuild it
        }
        view_ = view;
        gridBox_->addWidget(view_);
        view_->followPointer();
    }

    RunState& rs_;
    const GenSelParams& p_;
    const GenSelOptions& o_;
    dbf::WorkArea& area_;
    QVBoxLayout* gridBox_ = nullptr;
    ui::TableGridView* view_ = nullptr;
    QPushButton *select_, *edit_, *add_, *delete_, *undo_, *help_, *exit_;
    bool editPressed_ = false;
    bool selected_ = false;
    int rows_ = 0;
};

}  // namespace

QString GenSel(RunState& rs, const QString& parameters, const GenSelOptions& options) {
    dbf::Session& db = rs.db();
    const GenSelParams p = parseGenSel(parameters);
    const bool hideDeletedBefore = db.settings().hideDeleted;
    db.settings().hideDeleted = true;
    // Used on both ways out, so the deleted switch is put back even when the alias can't be
    // opened. An empty return alias leaves the selection as it is.
    auto finish = [&](const QString& result) {
        db.settings().hideDeleted = hideDeletedBefore;
        if (!p.returnAlias.isEmpty()) (void)db.select(p.returnAlias.toStdString());
        return result;
    };
    dbf::WorkArea* area = db.area(p.alias.toStdString());
    if (!area || !db.select(area->number())) return finish({});
    // This is a notice only; the form still opens, and buildGrid leaves the columns past the tenth
    // empty.
    if (p.fields.size() > kGenSelMaxFields)
        rs.ui().transient(
            QStringLiteral("Col_contr_source_set method error: beyond max of 10 fields"));

    const dbf::Buffering buffering = area->buffering();
    if (p.rowBuffered()) (void)area->setBuffering(dbf::Buffering::OptimisticRow);
    // Has to be noted before goTop, or the original end or beginning position would be lost.
    const NotedPosition noted{area->recno(), area->eof(), area->bof()};
    if (noted.eof || noted.bof) (void)area->goTop();

    // The inner block destroys the form with its grid and model before the pointer is moved and
    // the buffering changed back.
    bool selected = false;
    {
        GenSelForm form(rs, p, options, *area, noted.eof);
        (void)rs.ui().runModal(form);
        selected = form.selected();
    }
    auto count = area->recordCount();
    // After Select the pointer stays on the chosen row for the caller. An empty table has no
    // position to go back to.
    if (!selected && count && *count > 0) restorePosition(*area, noted);
    // With VIEW the buffering was not changed above, so there is nothing to put back.
    if (!p.view) (void)area->setBuffering(buffering);
    return finish(selected ? QString::fromLatin1(kRecordSelectionMade) : QString());
}

}  // namespace kelvora::core
