// The encoder's errors as the failures the handlers tell the user of.
#pragma once

#include "gif/error.h"
#include "platform/failure.h"

#include <optional>

Failure failureOf(const gif::Error& error);
std::optional<Failure> failureOf(const std::optional<gif::Error>& error);
