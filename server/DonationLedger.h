#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Payment orders and the donations they become once paid, kept in memory. Safe to use from the
// server's worker threads.
class DonationLedger {
public:
    struct Order {
        std::string orderId;
        std::string userId;
        std::string projectId;
        double amount = 0;    // yuan
        std::string payType;  // "WEIXIN" or "ALIPAY"
        bool paid = false;
    };

    // The sums of one user's paid donations to one project.
    struct ProjectTotal {
        std::string projectId;
        double amount = 0;
        int count = 0;
    };

    // Records an unpaid order and returns its identifier.
    std::string placeOrder(const std::string& userId, const std::string& projectId, double amount,
                           const std::string& payType);
    // Marks the order paid; false when there is no such order or it was paid already (paid once only).
    bool markPaid(const std::string& orderId);
    std::optional<Order> order(const std::string& orderId) const;

    // Paid donations only.
    double paidAmountForProject(const std::string& projectId) const;
    int paidCountForProject(const std::string& projectId) const;
    int paidCountOfUserForProject(const std::string& userId, const std::string& projectId) const;
    // The user's supported projects, most recently paid first.
    std::vector<ProjectTotal> paidTotalsForUser(const std::string& userId) const;
    std::vector<Order> paidOrders() const;

private:
    mutable std::mutex mutex_;
    std::vector<Order> orders_;
    std::vector<std::string> paidSequence_;  // order ids in the order they were paid
    unsigned long long orderCounter_ = 0;
};
