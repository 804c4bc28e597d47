#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumeno {

// Values under integer keys in ascending order, held as a row of trees whose
// key ranges follow one another. Opening a box builds one tree per share of
// its file on that share's thread; a tree whose keys all lie past the row's
// last joins it as it stands, instead of its nodes moving one by one on the
// opening thread. A value keeps its address until it is erased.
template <class V>
class BoxIntMap {
public:
    using Tree = std::map<quint32, V>;

    template <bool Const>
    class Iterator {
        using Trees = std::conditional_t<Const, const std::vector<Tree>, std::vector<Tree>>;
        using TreeIt = std::conditional_t<Const, typename Tree::const_iterator, typename Tree::iterator>;

    public:
        using value_type = typename Tree::value_type;
        using reference = std::conditional_t<Const, const value_type &, value_type &>;
        using pointer = std::conditional_t<Const, const value_type *, value_type *>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        reference operator*() const { return *m_it; }
        pointer operator->() const { return &*m_it; }
        Iterator &operator++()
        {
            if (++m_it == (*m_trees)[m_tree].end() && ++m_tree < m_trees->size())
                m_it = (*m_trees)[m_tree].begin();
            return *this;
        }
        friend bool operator==(const Iterator &a, const Iterator &b)
        {
            return a.m_tree == b.m_tree && (a.m_tree == a.m_trees->size() || a.m_it == b.m_it);
        }

    private:
        friend class BoxIntMap;
        Iterator(Trees *trees, std::size_t tree) : m_trees(trees), m_tree(tree)
        {
            if (tree < trees->size())
                m_it = (*trees)[tree].begin();
        }
        Trees *m_trees = nullptr;
        std::size_t m_tree = 0;
        TreeIt m_it;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear()
    {
        m_trees.clear();
        m_size = 0;
    }
    std::optional<quint32> lastKey() const
    {
        return m_trees.empty() ? std::nullopt : std::optional(m_trees.back().rbegin()->first);
    }

    iterator begin() { return {&m_trees, 0}; }
    iterator end() { return {&m_trees, m_trees.size()}; }
    const_iterator begin() const { return {&m_trees, 0}; }
    const_iterator end() const { return {&m_trees, m_trees.size()}; }

    V *find(quint32 key)
    {
        Tree *tree = treeFor(key);
        if (!tree)
            return nullptr;
        const auto it = tree->find(key);
        return it == tree->end() ? nullptr : &it->second;
    }
    const V *find(quint32 key) const { return const_cast<BoxIntMap *>(this)->find(key); }

    // The value of the last key, walking back, that `test` accepts; null when none does.
    template <class Test>
    const V *findLast(Test &&test) const
    {
        for (auto tree = m_trees.rbegin(); tree != m_trees.rend(); ++tree) {
            for (auto it = tree->rbegin(); it != tree->rend(); ++it) {
                if (test(it->second))
                    return &it->second;
            }
        }
        return nullptr;
    }

    // Inserts a key that is not there, or replaces its value.
    V &insertOrAssign(quint32 key, V value)
    {
        if (m_trees.empty() || m_trees.back().rbegin()->first < key)
            return insertLast(key, std::move(value));
        Tree &tree = *treeFor(key);
        const auto [it, inserted] = tree.insert_or_assign(key, std::move(value));
        m_size += inserted;
        return it->second;
    }
    bool erase(quint32 key)
    {
        const auto tree = std::partition_point(m_trees.begin(), m_trees.end(),
                                               [key](const Tree &t) { return t.rbegin()->first < key; });
        if (tree == m_trees.end() || !tree->erase(key))
            return false;
        --m_size;
        if (tree->empty())
            m_trees.erase(tree);
        return true;
    }

    // Takes the values of other; its keys win over the same keys here.
    void append(BoxIntMap &&other)
    {
        for (Tree &tree : other.m_trees)
            append(std::move(tree));
        other.clear();
    }

private:
    // The tree that holds key or would take it: the first whose last key is
    // not below it, else the last.
    Tree *treeFor(quint32 key)
    {
        if (m_trees.empty())
            return nullptr;
        const auto tree = std::partition_point(m_trees.begin(), m_trees.end() - 1,
                                               [key](const Tree &t) { return t.rbegin()->first < key; });
        return &*tree;
    }
    V &insertLast(quint32 key, V value)
    {
        if (m_trees.empty())
            m_trees.emplace_back();
        ++m_size;
        return m_trees.back().emplace_hint(m_trees.back().end(), key, std::move(value))->second;
    }
    void append(Tree &&tree)
    {
        if (tree.empty())
            return;
        if (m_trees.empty() || m_trees.back().rbegin()->first < tree.begin()->first) {
            m_size += tree.size();
            m_trees.push_back(std::move(tree));
            return;
        }
        while (!tree.empty()) {
            if (m_trees.back().rbegin()->first < tree.begin()->first) {
                m_size += tree.size();
                m_trees.push_back(std::move(tree));
                return;
            }
            auto node = tree.extract(tree.begin());
            Tree &into = *treeFor(node.key());
            const auto at = into.lower_bound(node.key());
            if (at != into.end() && at->first == node.key()) {
                at->second = std::move(node.mapped());
            } else {
                ++m_size;
                into.insert(at, std::move(node));
            }
        }
    }

    std::vector<Tree> m_trees;  // none empty
    std::size_t m_size = 0;
};

}  // namespace lumeno
