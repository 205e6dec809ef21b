#pragma once

#include <QVariant>
#include <QVariantList>

// A stack of values: plain values are held as copies, objects (counted
// references, see core/object_value.h) as references. Pop and Peek on an
// empty stack never fail.
class CStack {
public:
    // Puts the value on top.
    void Push(const QVariant& value);
    // Removes and returns the top value; an empty value when the stack is
    // empty (nothing changes then).
    QVariant Pop();
    // The top value without removing it; defaultValue (empty unless given)
    // when the stack is empty.
    QVariant Peek(const QVariant& defaultValue = QVariant()) const;
    bool IsEmpty() const;

private:
    QVariantList m_values; // the top is the last
};
