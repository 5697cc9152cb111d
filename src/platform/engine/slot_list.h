#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace kindling {

/// An ordered list of engine objects with removal in O(1): each entry keeps its place in the list (the member
/// `Slot`), a removal leaves a hole, and Compact closes the holes, keeping the order. The owner compacts at points
/// where nothing walks the list, once the holes outnumber the entries, so the cost of compacting is amortised over
/// the removals.
template <typename T, size_t T::*Slot>
class SlotList {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    /// The entries with their holes (null), in order.
    const std::vector<T*>& slots() const { return m_Items; }
    /// Live entries.
    size_t size() const { return m_Live; }
    bool empty() const { return m_Live == 0; }
    bool Contains(const T& item) const { return item.*Slot != kNone; }

    void PushBack(T& item) {
        item.*Slot = m_Items.size();
        m_Items.push_back(&item);
        ++m_Live;
    }
    /// Inserts in the order `before` keeps; O(1) when the item goes last, as a newly made one does.
    template <typename Before>
    void InsertOrdered(T& item, Before before) {
        const T* last = Last();
        if (!last || before(last, &item)) {
            PushBack(item);
            return;
        }
        Compact();
        const auto at = std::upper_bound(m_Items.begin(), m_Items.end(), &item, before);
        const size_t index = static_cast<size_t>(at - m_Items.begin());
        m_Items.insert(at, &item);
        ++m_Live;
        for (size_t i = index; i < m_Items.size(); ++i) {
            m_Items[i]->*Slot = i;
        }
    }
    void Remove(T& item) {
        const size_t slot = item.*Slot;
        if (slot == kNone) {
            return;
        }
        m_Items[slot] = nullptr;
        item.*Slot = kNone;
        --m_Live;
    }
    /// The last live entry, or null.
    T* Last() const {
        for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
            if (*it) {
                return *it;
            }
        }
        return nullptr;
    }

    void Compact() {
        if (m_Items.size() == m_Live) {
            return;
        }
        size_t out = 0;
        for (T* item : m_Items) {
            if (item) {
                item->*Slot = out;
                m_Items[out++] = item;
            }
        }
        m_Items.resize(out);
    }
    /// Compacts once the holes outnumber the entries.
    void CompactIfSparse() {
        if (m_Items.size() - m_Live > m_Live + 16) {
            Compact();
        }
    }

private:
    std::vector<T*> m_Items;
    size_t m_Live = 0;
};

/// The live entries of a list with holes, in order: iterate it, count it, compare it with a plain list.
template <typename T>
class LiveView {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;

        iterator() = default;
        iterator(typename std::vector<T*>::const_iterator at, typename std::vector<T*>::const_iterator end)
            : m_At(at), m_End(end) {
            Skip();
        }
        reference operator*() const { return *m_At; }
        iterator& operator++() {
            ++m_At;
            Skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const { return m_At == other.m_At; }

    private:
        void Skip() {
            while (m_At != m_End && !*m_At) {
                ++m_At;
            }
        }
        typename std::vector<T*>::const_iterator m_At;
        typename std::vector<T*>::const_iterator m_End;
    };
    using const_iterator = iterator;
    using value_type = T*;

    LiveView(const std::vector<T*>& items, size_t live) : m_Items(&items), m_Live(live) {}

    iterator begin() const { return iterator(m_Items->begin(), m_Items->end()); }
    iterator end() const { return iterator(m_Items->end(), m_Items->end()); }
    size_t size() const { return m_Live; }
    bool empty() const { return m_Live == 0; }
    T* front() const { return m_Live ? *begin() : nullptr; }
    T* back() const {
        for (auto it = m_Items->rbegin(); it != m_Items->rend(); ++it) {
            if (*it) {
                return *it;
            }
        }
        return nullptr;
    }
    std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }
    bool operator==(const std::vector<T*>& other) const {
        return m_Live == other.size() && std::equal(begin(), end(), other.begin());
    }

private:
    const std::vector<T*>* m_Items;
    size_t m_Live;
};

} // namespace kindling
