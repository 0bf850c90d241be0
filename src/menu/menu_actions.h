#pragma once
// The actions of the menu's bars as the running program wires them: the records, transactions and
// setup forms, the menu's own commands and small windows, and the desktop's programs. The unwired
// bars get no action here (see unwiredBars) and stay greyed.

#include <functional>

#include "menu/main_menu.h"

namespace kelvora::core {
struct PrintServices;
}
namespace kelvora::transactions {
struct BillServices;
}

namespace kelvora::menu {

struct MenuServices {
    transactions::BillServices* bill = nullptr;  // the reprints; null: those bars stay greyed
    core::PrintServices* print = nullptr;  // the labels and reports; null: those bars stay greyed
    // The main window's page buttons set again (the shop parameters change the Pawn page's).
    std::function<void()> pageButtons = {};
};

[[nodiscard]] MenuActions shopMenuActions(core::RunState& rs, MenuServices services);

// The first of `programs` found on PATH, started without waiting; a notice when none is found.
bool startFirstOf(core::RunState& rs, const QStringList& programs, const QStringList& arguments,
                  const QString& what);

}  // namespace kelvora::menu
