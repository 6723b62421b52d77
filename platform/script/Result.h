/*
 * Carries either the value of a Lua call or its error text, so callers test one object instead of
 * catching exceptions. Success is built from the value, failure through failure(), and ok() tells
 * them apart.
 */
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace script {

// Outcome of a call into Lua: a value, or the error text (already logged when it is made).
template <class T = void>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Precondition: ok().
    T& value() {
        // The check disappears under NDEBUG, so callers must test ok() first.
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    T valueOr(T fallback) const { return ok() ? *value_ : std::move(fallback); }
    const std::string& error() const { return error_; }

private:
    // Private because a default Result has no value and no error text; failure() fills in the
    // text.
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

// There is no optional of void, so a flag records success.
template <>
class Result<void> {
public:
    Result() = default;
    static Result failure(std::string error) {
        Result r;
        r.ok_ = false;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    bool ok_ = true;
    std::string error_;
};

}  // namespace script
