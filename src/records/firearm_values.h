#pragma once
// The working values of one posting's firearm entries, owned by the caller (the posting, the
// reconciliation) and handed to each entry and to the Form 4473 print.

#include <string>
#include <vector>

namespace kelvora::records {

struct FirearmPostingValues {
    // The 4473 serial typed for the disposition being logged; kept from one line to the next, so
    // the second firearm of one sale proposes the first one's number.
    std::string m4473;
    // The receiving dealer's FFL number of the disposition being logged.
    std::string mffl_d;
    // One line per disposition that got a 4473 serial or FFL number; it grows past ten, so no
    // firearm of a large sale drops off the form.
    std::vector<std::string> m4473_list;
    int m4473i = 0;  // the number of lines in m4473_list

    void addLine(std::string line) {
        m4473_list.push_back(std::move(line));
        m4473i = static_cast<int>(m4473_list.size());
    }
    // A posting or a reconciliation prompt starts.
    void start() { *this = {}; }
};

}  // namespace kelvora::records
