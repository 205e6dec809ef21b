#include "core/stack.h"

void CStack::Push(const QVariant& value)
{
    m_values.append(value);
}

QVariant CStack::Pop()
{
    if (m_values.isEmpty())
        return QVariant();
    QVariant top = m_values.takeLast();
    if (m_values.isEmpty())
        m_values = QVariantList(); // release the storage with the last value
    return top;
}

QVariant CStack::Peek(const QVariant& defaultValue) const
{
    return m_values.isEmpty() ? defaultValue : m_values.constLast();
}

bool CStack::IsEmpty() const
{
    return m_values.isEmpty();
}
