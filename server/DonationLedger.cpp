/*
 * Keeps every order in one vector, in the order placed, and the ids of paid orders in a second
 * list, in the order they were paid. Each method holds the mutex for its whole run and searches
 * linearly. An order turns paid only through markPaid, and the paid-only queries count just those
 * orders. paidTotalsForUser and paidOrders read the paid list to set their ordering.
 */
#include "DonationLedger.h"

#include <algorithm>

std::string DonationLedger::placeOrder(const std::string& userId, const std::string& projectId, double amount,
                                       const std::string& payType) {
    std::lock_guard lock(mutex_);
    // The counter is bumped before use, so ids run "order-1", "order-2" and never repeat within
    // one ledger; amount and pay type are stored as given.
    Order order{"order-" + std::to_string(++orderCounter_), userId, projectId, amount, payType, false};
    orders_.push_back(order);
    return order.orderId;
}

bool DonationLedger::markPaid(const std::string& orderId) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(orders_.begin(), orders_.end(), [&](const Order& o) { return o.orderId == orderId; });
    // A second confirmation of the same order returns false here, so its amount is never counted
    // twice.
    if (it == orders_.end() || it->paid) return false;
    it->paid = true;
    paidSequence_.push_back(orderId);
    return true;
}

std::optional<DonationLedger::Order> DonationLedger::order(const std::string& orderId) const {
    std::lock_guard lock(mutex_);
    for (const auto& o : orders_)
        if (o.orderId == orderId) return o;
    return std::nullopt;
}

double DonationLedger::paidAmountForProject(const std::string& projectId) const {
    std::lock_guard lock(mutex_);
    double sum = 0;
    for (const auto& o : orders_)
        if (o.paid && o.projectId == projectId) sum += o.amount;
    return sum;
}

int DonationLedger::paidCountForProject(const std::string& projectId) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(orders_.begin(), orders_.end(),
                                          [&](const Order& o) { return o.paid && o.projectId == projectId; }));
}

int DonationLedger::paidCountOfUserForProject(const std::string& userId, const std::string& projectId) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(orders_.begin(), orders_.end(), [&](const Order& o) {
        return o.paid && o.userId == userId && o.projectId == projectId;
    }));
}

std::vector<DonationLedger::ProjectTotal> DonationLedger::paidTotalsForUser(const std::string& userId) const {
    std::lock_guard lock(mutex_);
    std::vector<ProjectTotal> totals;
    // Walking the paid ids newest first puts each project where its latest paid order falls:
    // order-1 paid to P1, order-2 to P2, then order-3 to P1 gives P1 (amounts of 1 and 3, count 2)
    // first, then P2.
    for (auto id = paidSequence_.rbegin(); id != paidSequence_.rend(); ++id) {
        auto o = std::find_if(orders_.begin(), orders_.end(), [&](const Order& x) { return x.orderId == *id; });
        if (o == orders_.end() || o->userId != userId) continue;
        auto total = std::find_if(totals.begin(), totals.end(),
                                  [&](const ProjectTotal& t) { return t.projectId == o->projectId; });
        if (total == totals.end()) {
            totals.push_back({o->projectId, 0, 0});
            total = totals.end() - 1;
        }
        total->amount += o->amount;
        total->count += 1;
    }
    return totals;
}

std::vector<DonationLedger::Order> DonationLedger::paidOrders() const {
    std::lock_guard lock(mutex_);
    std::vector<Order> paid;
    for (const auto& id : paidSequence_)
        for (const auto& o : orders_)
            if (o.orderId == id) paid.push_back(o);
    return paid;
}
