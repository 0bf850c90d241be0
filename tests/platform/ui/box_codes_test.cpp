/*
 * Checks how one number is decoded into a message box's buttons, icon and default button, and how
 * box text is turned into plain lines. The number is a sum: a small value picks the button set,
 * multiples of 16 the icon and multiples of 256 the default button.
 */
#include "platform/ui/box_codes.h"

#include <gtest/gtest.h>

namespace kelvora::ui {
namespace {

TEST(BoxCodes, DecodesButtonsIconAndDefault) {
    struct Case {
        int code;
        std::vector<Button> buttons;
        BoxIcon icon;
        Button defaultButton;
    };
    // For example 4 + 32 + 256 gives Yes and No, the question icon and the second button, No, as
    // default. A default position past the last button falls back to the first.
    const Case cases[] = {
        {0, {Button::Ok}, BoxIcon::None, Button::Ok},
        {1, {Button::Ok, Button::Cancel}, BoxIcon::None, Button::Ok},
        {1 + 256, {Button::Ok, Button::Cancel}, BoxIcon::None, Button::Cancel},
        {2 + 512, {Button::Abort, Button::Retry, Button::Ignore}, BoxIcon::None, Button::Ignore},
        {3 + 48, {Button::Yes, Button::No, Button::Cancel}, BoxIcon::Exclamation, Button::Yes},
        {4 + 32 + 256, {Button::Yes, Button::No}, BoxIcon::Question, Button::No},
        {5 + 16, {Button::Retry, Button::Cancel}, BoxIcon::Stop, Button::Retry},
        {64, {Button::Ok}, BoxIcon::Information, Button::Ok},
        {4 + 512, {Button::Yes, Button::No}, BoxIcon::None, Button::Yes},  // no third button
    };
    for (const Case& c : cases) {
        const BoxStyle s = decodeBoxCode(c.code);
        EXPECT_EQ(s.buttons, c.buttons) << c.code;
        EXPECT_EQ(s.icon, c.icon) << c.code;
        EXPECT_EQ(s.defaultButton(), c.defaultButton) << c.code;
    }
    // The enumerators have fixed numbers, so reordering Button would break this.
    EXPECT_EQ(static_cast<int>(Button::Yes), 6);
    EXPECT_EQ(static_cast<int>(Button::No), 7);
    EXPECT_FALSE(decodeBoxCode(box::kYesNo).hasEscapeButton());
    EXPECT_EQ(decodeBoxCode(box::kYesNoCancel).escapeButton(), Button::Cancel);
}

// CR, LF and the pair CR LF each become one line break.
TEST(BoxCodes, PlainTextKeepsBlanksAndTabsAndBreaksOnCr) {
    EXPECT_EQ(plainMessageText(QStringLiteral("     Backup!\r\tNow\r\nOr\nlater")),
              QStringLiteral("     Backup!\n\tNow\nOr\nlater"));
}

}  // namespace
}  // namespace kelvora::ui
