#pragma once

#include <QString>
#include <optional>

// Arithmetic for the model's calculator tool, read by a small recursive-descent parser:
// numbers, + - * / % ^, parentheses, the constants pi and e and a few functions
// (sqrt, abs, ln, log, sin, cos, tan, round, floor, ceil). Nothing is ever run as code.
struct CalculatorResult {
    std::optional<double> value;
    QString error; // set when value is empty
};

CalculatorResult calculate(const QString& expression);
// The value as people write it: up to 15 significant digits, no exponent for everyday sizes.
QString formatNumber(double value);
