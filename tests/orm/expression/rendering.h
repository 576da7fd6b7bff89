#pragma once

#include <orm/expression.h>

/// The text that would be run, then " <- " and the literal of each parameter.
inline Zq::String with_params(const Zq::Expression &expr, bool numbered = false, int pager = 0)
{
    Zq::SqlGeneratorContext context;
    Zq::String text =
        expr.generate_sql(Zq::SqlGeneratorOptions(true, true, numbered, pager), &context);
    for (const Zq::Value &param : context.params)
        text += " <- " + param.sql_str();
    return text;
}
