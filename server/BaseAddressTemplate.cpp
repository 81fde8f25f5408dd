/*
 * Replaces every "{{BASE}}" in a template with the given address.
 */
#include "BaseAddressTemplate.h"

std::string fillBaseAddress(const std::string& htmlTemplate, const std::string& baseURL) {
    static const std::string placeholder = "{{BASE}}";
    std::string html = htmlTemplate;
    // The search resumes after the inserted text, so an address containing "{{BASE}}" is not
    // expanded again and the loop ends.
    for (auto at = html.find(placeholder); at != std::string::npos; at = html.find(placeholder, at + baseURL.size()))
        html.replace(at, placeholder.size(), baseURL);
    return html;
}
