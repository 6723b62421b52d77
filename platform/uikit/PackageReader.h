#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace uikit {

class Package;

// Parses a package document and checks all of it (every item, child, value and
// reference within the package, and that no item contains itself) before
// anything is made: a document with an error gives no package and a message
// naming the source and the place.
class PackageReader {
public:
    static std::unique_ptr<Package> read(std::string_view bytes, const std::string& source,
                                         std::string& error);
};

}  // namespace uikit
