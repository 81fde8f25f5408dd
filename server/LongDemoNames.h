#pragma once

#include <cstddef>
#include <string>

class DemoCatalog;
class UserStore;

// Demo names at the length real ones reach, for trying how the app shows them: each name is kept at its start
// and lengthened with mixed Chinese, English and emoji to `kLength` characters,
// the last one a check mark emoji.
class LongDemoNames {
public:
    static constexpr size_t kLength = 200;

    // `variant` turns the filler so that neighbouring names differ after their start too.
    static std::string lengthened(const std::string& name, size_t variant);
    // The project, category, organization and fund names of the catalog and the demo accounts' names.
    static void apply(DemoCatalog& catalog, UserStore& users);
};
