#pragma once
// A table of values by C++ class, safe to fill and read from any thread: each class registers its
// value once (a later registration replaces it), and look-ups go by the class of an object.
#include <QMutex>
#include <QMutexLocker>

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

template <class V> class TypeRegistry {
public:
    void put(const std::type_info &type, const V &value) {
        QMutexLocker lock(&mutex);
        byType[std::type_index(type)] = value;
    }
    // The value of the class; false (out untouched) when it never registered.
    bool find(const std::type_info &type, V *out) {
        QMutexLocker lock(&mutex);
        const auto it = byType.find(std::type_index(type));
        if (it == byType.end()) return false;
        *out = it->second;
        return true;
    }
    // A value that accepts takes (the table's order, which is no particular one).
    template <class Accept> bool findIf(Accept accepts, V *out) {
        QMutexLocker lock(&mutex);
        for (const auto &entry : byType) {
            if (accepts(entry.second)) {
                *out = entry.second;
                return true;
            }
        }
        return false;
    }

private:
    QMutex mutex;
    std::unordered_map<std::type_index, V> byType;
};
