/*
 * Collects shell steps in order and joins them into one script, along with texts kept per exit
 * status. Those texts refer to steps by index, so whatever adds or copies steps must keep the
 * indices matching.
 */
#include "platform/chain.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Platform {

Chain& Chain::operator<<(const Step& step)
{
    m_steps.append(step);
    return *this;
}

Chain& Chain::then(const Chain& other, StepJoin join)
{
    for (qsizetype i = 0; i < other.m_steps.size(); ++i) {
        Step step = other.m_steps.at(i);
        if (i == 0)
            step.join = join;
        m_steps.append(step);
    }
    // The steps of other now follow those already here.
    const qsizetype offset = m_steps.size() - other.m_steps.size();
    // With two steps here and three appended, the offset is 5 - 3 = 2, so step 0 of other becomes
    // 2; a negative index stays -1.
    for (auto told = other.m_told.cbegin(); told != other.m_told.cend(); ++told)
        m_told.insert(told.key(), {told->text, told->step < 0 ? -1 : told->step + offset});
    return *this;
}

Chain& Chain::tellingOn(int status, const QString& text, qsizetype step)
{
    m_told.insert(status, {text, step});
    return *this;
}

StopRule Chain::strongestRule() const
{
    // Relies on the order of the enumerators; an empty chain gives Cut.
    StopRule rule = StopRule::Cut;
    for (const Step& step : m_steps)
        rule = std::max(rule, step.rule);
    return rule;
}

QString Chain::shellText() const
{
    QString text;
    for (const Step& step : m_steps) {
        // After a line end alone the step runs even if the one before failed; the first step's
        // join is unused.
        if (!text.isEmpty())
            text += step.join == StepJoin::OnlyAfterOk ? u" &&\n"_s : u"\n"_s;
        // The line end before ")" ends a comment or here document the step
        // may close with.
        text += u"( "_s + step.text + u"\n)"_s;
    }
    return text;
}

QStringList Chain::texts() const
{
    QStringList texts;
    for (const Step& step : m_steps)
        texts << step.text;
    return texts;
}

Chain Chain::mapped(const std::function<QString(const QString&)>& change) const
{
    Chain chain;
    chain.m_told = m_told;
    for (Step step : m_steps) {
        step.text = change(step.text);
        if (!step.takeBack.isEmpty())
            step.takeBack = change(step.takeBack);
        chain.m_steps.append(step);
    }
    return chain;
}

} // namespace Platform
