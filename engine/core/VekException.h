#pragma once
// The one exception of the engine's own checks. The base class is given no
// text (what() stays the standard "Unknown exception"); handlers read message.

#include "engine/core/VString.h"

#include <exception>

class VekException : public std::exception {
public:
    explicit VekException(VString text) : message(std::move(text)) {}
    VekException(const VekException&) = default;
    VekException& operator=(const VekException&) = default;
    ~VekException() override = default;

    const char* what() const noexcept override { return "Unknown exception"; }

    VString message;
};
