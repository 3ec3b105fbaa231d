#pragma once
// The rule for the new package's name: it goes into file names and into
// "\usepackage{...}" of the documents typeset in the work folder, so only
// letters, digits, "=", "-" and "_" pass.
#include <QString>

#include <optional>

namespace Alphabets {

// Why name (already trimmed) cannot be the package's name, in the build's
// words; nullopt for a good name.
std::optional<QString> packageNameProblem(const QString& name);

} // namespace Alphabets
