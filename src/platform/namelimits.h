#pragma once

#include <QString>

#include <optional>

class QFileDialog;

namespace tessellux::platform {

// What is wrong with a path the system could take no file at, in words: a name longer than
// the 255 bytes a file's name may have, or a path longer than the 4095 bytes a path may have.
// None for a path within both limits.
std::optional<QString> lengthProblem(const QString& path);

// Under the name field of a save dialog, says what is wrong with the name typed while it is
// too long: Qt's dialog then only turns its Save button off, without a word.
void explainLengthProblems(QFileDialog& dialog);

}  // namespace tessellux::platform
