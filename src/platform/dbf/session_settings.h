#pragma once
// The switches a session holds for all its work areas. Code flips them temporarily (exact
// comparison around a lookup, hidden deleted rows while a selection grid is open, one-try locks for
// a claim) and puts them back; they are plain state, not per-call options.

#include <functional>

#include "platform/dbf/expression.h"
#include "platform/dbf/file.h"
#include "platform/dbf/workarea_expression.h"

namespace kelvora::dbf {

class WorkArea;

struct SessionSettings {
    // Text "=" compares whole texts (trailing blanks aside) instead of "as far as the right text
    // reaches"; also makes seek on a text key match the whole key instead of a prefix.
    bool exact = false;
    // Deleted rows are skipped by navigation, seek, locate and the scope commands.
    bool hideDeleted = false;
    // How automatic and explicit locks wait: until granted (the default) or one try.
    LockWait lockWait = LockWait::UntilGranted;
    // Date text in expressions (DTOC, CTOD): order, separator, century digits, two-digit-year
    // rule. Its `exact` member is ignored: the switch above rules.
    EvalSettings dates;
    // DATE() in expressions; the system's local date when not set (tests set it).
    std::function<Date()> today;
    // The session's work area of a number (for relations); set by the session.
    std::function<WorkArea*(int)> areaByNumber;
    // Compiles filters, conditions and keys; owned by the session.
    const ExpressionCompiler* compiler = nullptr;
};

}  // namespace kelvora::dbf
