// The usage screen and the banner as their format strings give them.
#pragma once

#include <string>

std::string expected_usage(const std::string& full_name, const std::string& short_name);
std::string expected_banner(const std::string& full_name);

// How often `part` stands in `text` (prompts in an output, say).
int occurrences(const std::string& text, const std::string& part);
