#include "core/memo_mod.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

MemoForm::MemoForm(const QString& text, bool editable) : editor_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("MemoMod"));
    setWindowTitle(QStringLiteral("Memo: CTRL+F4=Save, ESC=Quit"));
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    auto* layout = new QVBoxLayout(this);
    editor_->setPlainText(text);
    editor_->setReadOnly(!editable);
    layout->addWidget(editor_);
    // Never seen: it gives Esc a button to press, and its click ends the form with Quit.
    auto* quitButton = new QPushButton(QStringLiteral("Quit"), this);
    quitButton->hide();
    connect(quitButton, &QPushButton::clicked, this, &MemoForm::quit);
    setEscapeButton(quitButton);
    if (editable) {
        auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
        connect(save, &QShortcut::activated, this, &MemoForm::saveAndClose);
    }
    resize(600, 400);
}

QString MemoForm::text() const {
    return editor_->toPlainText();
}

void MemoMod(RunState& state) {
    if (!state.ui().mainIsTop() || state.maccess < 1) return;
    // brno is an index into dbfname that counts from 1, so the range is checked before the lookup.
    if (state.brno < 1 || state.brno > state.brmax) return;
    dbf::WorkArea* area = state.db().area(state.dbfname[static_cast<size_t>(state.brno)]);
    if (!area) return;
    auto count = area->recordCount();
    // An empty table or a pointer past the last row has no current memo to show.
    if (!count || *count == 0 || area->eof()) return;
    auto memo = area->field("MEMO");
    if (!memo) return;
    const bool editable = state.maccess >= 3;
    QString shown = os::decodeText(memo->bytes());
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MemoForm form(shown, editable);
    if (state.ui().runModal(form) != MemoForm::Saved || !editable) return;
    // No soft lock and no change-log row: the memo is written as it is.
    QString stored = form.text();
    stored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));  // memos keep CR LF
    dbf::Status written = area->replace("MEMO", dbf::Value::character(os::encodeText(stored)));
    // Commits only when the replace left changes pending; a failure of either step reaches the
    // throw below.
    if (written.ok() && area->hasPendingChanges()) written = area->commit();
    if (!written.ok()) throw os::ProgramError(QString::fromStdString(written.message()));
}

}  // namespace kelvora::core
