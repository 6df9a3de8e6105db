#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Real answers for the Markdown tests: the demo agent's answers and the examples in
// GitHub-flavoured Markdown's example files (read in place from the shared test data).
namespace markdown_samples {

struct Sample {
    QString name;
    QString text;
};

std::vector<Sample> demoAnswers();
// Every example's Markdown input; empty when the test data is not there.
std::vector<Sample> gfmExamples();
QString gfmDataDir();

} // namespace markdown_samples
