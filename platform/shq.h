#pragma once
#include <QString>

// Quotes a text as one word for /bin/sh: single quotes, ' written as '\''.
QString shq(const QString& text);
