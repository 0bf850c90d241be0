/*
 * Sorts a number into nobody, house account, person or invalid; both yes/no questions go through
 * this one classification, so they cannot disagree about the bounds.
 */
#include "records/customer_numbers.h"

#include <cmath>

namespace kelvora::records {

CustomerKind classifyCustomerNo(double number) noexcept {
    // Infinity equals its own floor, so without the finite test it would pass as a Person.
    if (!std::isfinite(number) || number != std::floor(number)) return CustomerKind::Invalid;
    if (number == 0) return CustomerKind::Nobody;
    if (number >= kFirstPerson) return CustomerKind::Person;
    if (number >= kFirstHouseAccount && number <= kLastHouseAccount)
        return CustomerKind::HouseAccount;
    return CustomerKind::Invalid;
}

bool isHouseAccount(double number) noexcept {
    return classifyCustomerNo(number) == CustomerKind::HouseAccount;
}

bool keepsActivity(double number) noexcept {
    return classifyCustomerNo(number) == CustomerKind::Person;
}

}  // namespace kelvora::records
