#pragma once

#include <string>
#include <vector>

// One fund run by an organization. Its description is HTML in which "{{BASE}}" stands for the server's
// base address.
struct CharityFund {
    std::string id;  // "FUND-<organization>-<n>"
    std::string name;
    std::string descriptionTemplate;
};

// One charity organization the platform works with, with the funds it runs.
struct CharityOrganization {
    std::string id;  // "ORG-<n>"; the projects it runs carry it
    std::string name;
    std::string logoPicture;          // picture name, "logo-<n>"
    std::string descriptionTemplate;  // HTML; "{{BASE}}" stands for the server's base address
    std::vector<CharityFund> funds;
};
