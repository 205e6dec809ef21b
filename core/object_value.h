#pragma once

#include <QVariant>
#include <memory>

// A value of any kind is a QVariant. An object shared by several holders
// (a nested CCollectionEx, a node, a row) is held in it as a counted
// reference, std::shared_ptr<T>, so that every holder sees the same object:
//
//     row->Add(ObjectValue(engineRows), engineKey);
//     auto rows = ObjectOf<CCollectionEx>(row->Item(engineKey));
//
// ObjectOf gives nullptr when the value holds no reference of exactly that
// type (an empty value, a text, a reference to another class).
template <typename T>
QVariant ObjectValue(const std::shared_ptr<T>& object)
{
    return QVariant::fromValue(object);
}

template <typename T>
std::shared_ptr<T> ObjectOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<std::shared_ptr<T>>())
        return nullptr;
    return value.value<std::shared_ptr<T>>();
}

// True when the value holds a counted reference of type T.
template <typename T>
bool HoldsObject(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<std::shared_ptr<T>>();
}
