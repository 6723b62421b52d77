#pragma once

#include <optional>
#include <string>
#include <utility>

namespace net {

// Either a decoded value or the reason it could not be decoded. Reading the value of a failed
// result is a programming error (checked by std::optional in debug builds only), so test first.
template <class T>
class DecodeResult {
public:
    DecodeResult(T value) : m_value(std::move(value)) {}
    // A value made in place, for decoding straight into it.
    explicit DecodeResult(std::in_place_t) : m_value(std::in_place) {}
    static DecodeResult failure(std::string error) {
        DecodeResult r;
        r.m_error = std::move(error);
        return r;
    }

    // Turns the result into a failure, dropping any partial value.
    void fail(std::string error) {
        m_value.reset();
        m_error = std::move(error);
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return m_value.has_value(); }
    const std::string& error() const { return m_error; }

    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }
    T&& operator*() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

private:
    DecodeResult() = default;
    std::optional<T> m_value;
    std::string m_error;
};

}  // namespace net
