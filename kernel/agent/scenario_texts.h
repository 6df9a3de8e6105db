#pragma once

#include "core/json/json.h"

#include <QString>

// Fixed texts and payloads of the demo agent's scenarios.
namespace scenario_texts {

QString markdownShowcase();          // headings, lists, a table, code, all math forms, links
QString longAnswer(int kilobytes);   // Markdown of about that many kilobytes (UTF-8)
QString mixedLongAnswer(int kilobytes); // the same with formulas, tables and code blocks throughout
QString keywordList();               // the scenario keywords, as a Markdown list
Json revenueChartPackage();          // an "echarts_spec" visual package
Json tipCalculatorPackage();         // a "visual_package" HTML app
Json tripQuestions();                // one single-select, one multi-select, one free-text question

} // namespace scenario_texts
