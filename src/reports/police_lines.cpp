#include "reports/police_lines.h"

#include <algorithm>

#include "core/library_text.h"

namespace kelvora::reports {

namespace {

std::string fit(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string rightAligned(const std::string& text, size_t width) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

// 5.11 is five feet eleven inches: 5'11".
std::string heightText(const dbf::Decimal& height) {
    const std::string shown = height.text(2);
    return shown.substr(0, 1) + "'" + shown.substr(shown.size() - 2) + "\"";
}

std::string cityLine(const PoliceCustomer& c) {
    return fit(core::trimBoth(c.city) + " " + core::trimBoth(c.state) + " " + core::trimBoth(c.zip),
               30);
}

std::string nameText(const PoliceCustomer& c) {
    return fit(core::trimBoth(c.lname) + ", " + core::trimBoth(c.fname) + " " + c.mi, 30);
}

void wrapParagraph(std::string_view rest, std::vector<std::string>& out) {
    const size_t width = kPoliceTextWidth;
    while (rest.size() > width) {
        const size_t blank = rest.substr(0, width + 1).find_last_of(' ');
        if (blank == std::string_view::npos || blank == 0) {
            out.emplace_back(rest.substr(0, width));
            rest.remove_prefix(width);
        } else {
            out.emplace_back(rest.substr(0, blank));
            rest.remove_prefix(blank + 1);
        }
    }
    out.emplace_back(rest);
}

}  // namespace

std::vector<std::string> wrapItemText(const std::string& text) {
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (true) {
        const size_t end = rest.find('\n');
        std::string_view paragraph = rest.substr(0, end);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        wrapParagraph(paragraph, lines);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    if (lines.size() > static_cast<size_t>(kPoliceTextLines)) {
        lines.resize(kPoliceTextLines);
        lines.emplace_back(kTooManyLines);
    }
    return lines;
}

std::vector<std::string> customerDetails(const PoliceCustomer& c) {
    std::string first = fit(c.address1, 30) + heightText(c.height) +
                        rightAligned(std::to_string(c.weight), 4) + " " + c.hair.substr(0, 3) +
                        " " + c.eyes.substr(0, 3);
    const std::string phone = fit(c.phone1, 30);
    if (!core::trimBoth(c.address2).empty())
        return {first, fit(c.address2, 30) + core::trimBoth(c.id1),
                cityLine(c) + core::trimBoth(c.id2), phone};
    return {first, cityLine(c) + core::trimBoth(c.id1), phone + core::trimBoth(c.id2)};
}

std::string policeNumber(const std::string& trxNo, long long pawnBuyNo) {
    if (pawnBuyNo > 0) {
        const std::string digits = std::to_string(pawnBuyNo);
        if (digits.size() <= 6) return rightAligned(digits, 6);
    }
    return fit(trxNo, 6);
}

std::vector<std::string> policeLines(const std::vector<PoliceTrx>& trxs, const QDate& today,
                                     const ui::DateFormat& dates) {
    const auto shown = [&](const QDate& d) {
        return d.isValid() ? dates.text(d, ui::YearDigits::Two).toStdString() : std::string(8, ' ');
    };
    std::vector<std::string> out;
    for (const PoliceTrx& t : trxs) {
        if (&t != &trxs.front()) out.emplace_back(kPoliceLineWidth, ' ');
        const PoliceCustomer& c = t.customer;
        dbf::Decimal sum;
        for (const PoliceItem& item : t.items)
            sum = sum + item.amount;
        std::string amount;
        dbf::formatStr(sum, 15, 2, amount);
        const std::string type = core::trimBoth(t.type);
        const char letter =
            type.empty() ? ' '
                         : static_cast<char>(std::tolower(static_cast<unsigned char>(type[0])));
        const std::string age = c.dob.isValid() ? core::PersAge(c.dob, today) : "**";
        out.push_back(fit(std::string(1, letter) + fit(t.number, 6) + " " + fit(shown(t.date), 8) +
                              " " + fit(t.time.substr(0, 5), 5) + amount + "    " + nameText(c) +
                              age + " " + fit(c.race, 1) + " " + fit(c.sex, 1) + " " +
                              fit(shown(c.dob), 8),
                          kPoliceLineWidth));

        const std::vector<std::string> details = customerDetails(c);
        size_t detail = 0;
        const auto line = [&](const std::string& itemNo, const std::string& text) {
            std::string l = fit(itemNo, 7) + " " + fit(text, kPoliceTextWidth) + " ";
            if (detail < details.size()) l += details[detail++];
            out.push_back(fit(std::move(l), kPoliceLineWidth));
        };
        for (const PoliceItem& item : t.items) {
            const std::vector<std::string> text = wrapItemText(item.text);
            for (size_t i = 0; i < text.size(); ++i)
                line(i == 0 ? item.itemNo : std::string(), text[i]);
        }
        while (detail < details.size())
            line({}, {});
    }
    return out;
}

}  // namespace kelvora::reports
