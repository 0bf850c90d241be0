#pragma once
// The one boundary between the bytes of DBF character fields (and of the text files and the
// receipt) and the QString text people see. Text fields pass through here once, when they reach the
// screen and when they go back; category codes are raw bytes and never do.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora::os {

enum class CodePage { Windows1252, Dos437, Dos850, Windows1250, Windows1251 };

// The code page a DBF header's code page byte names; a byte we do not know means Windows-1252.
[[nodiscard]] CodePage codePageFromDbfByte(std::uint8_t headerByte) noexcept;

// Bytes to text. Windows-1252 is decoded with our own table (the five bytes it leaves undefined map
// to the control characters of the same number, so every byte round-trips). The other code pages
// use the platform's converter, and fall back to Windows-1252 where the platform has none.
[[nodiscard]] QString decodeText(std::string_view bytes, CodePage page = CodePage::Windows1252);

// Text to bytes in the same code page; a character the code page cannot hold becomes '?'.
[[nodiscard]] std::string encodeText(const QString& text, CodePage page = CodePage::Windows1252);

}  // namespace kelvora::os
