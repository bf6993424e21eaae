// The data types and string collations of one data key, as a small tree.
//
//   MultiBucket key{DataValue(Collation(u"en_US"), u"East"), DataValue::MakeInt(3)};
//   TypeAndCollationTree tree(key);
//   tree.ToString();                        // "[en_US,integer]"
//   MultiBucket rekeyed = tree.ApplyCollations(oldKey);   // oldKey's strings now in en_US
//
// A tree records, per bucket and recursively into tuples, the data type of the
// value and the collation of each string. A string without a usable collation
// (a special value, empty text or a marker text such as "%null%") stops the
// build at once, everywhere; such a partial tree is only good for its flags.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/DataValue.h>

#include <vector>

// One value of a key: its type, a string's collation, a tuple's elements.
struct LUMSTYLEMODEL_API TypeAndCollation {
    DataType type = DataTypeUnknown;
    Collation collation;
    std::vector<TypeAndCollation> tuple;
};

class LUMSTYLEMODEL_API TypeAndCollationTree {
public:
    // The empty tree: no nodes, both flags false; renders "[]".
    TypeAndCollationTree() = default;
    // A tuple value with a null tuple raises the null-pointer LogicException.
    explicit TypeAndCollationTree(MultiBucket const &key);

    bool HasStrings() const { return m_hasStrings; }
    bool HasUndefinedCollations() const { return m_hasUndefinedCollations; }
    std::vector<TypeAndCollation> const &GetRoot() const { return m_root; }

    // "[a,b,...]" without spaces: a string node as its collation name, a tuple
    // as "(x,y)", any other node as DataValue::DataTypeToString of its type.
    // The characters [ ] ( ) , and \ of a collation name are written with a
    // backslash before them, so that trees of different shapes never render
    // alike (a name "a,b" renders "a\,b", unlike two names "a" and "b").
    // Meant for trees without undefined collations.
    TString ToString() const;

    // The key with every string remade in the collation of the node at its
    // position (the default collation where that node is not a string node).
    // Special values and values of other types are copied unchanged. Raises
    // LogicException when the key's bucket count or a tuple's length differs
    // from the tree's.
    MultiBucket ApplyCollations(MultiBucket const &key) const;

    // Whether ApplyCollations accepts key: the same bucket count, and every
    // tuple of the key as long as the node at its position (a null tuple
    // never fits). Types and collations are not compared.
    bool HasSameShape(MultiBucket const &key) const;

    // Whether a tree built from key would render as this one does, checked
    // in place without building anything. False does not prove the
    // renderings differ (a string node of a collation named like a type word
    // renders as that type's node does), so callers fall back to comparing
    // renderings. Meant for trees without undefined
    // collations.
    bool MatchesInPlace(MultiBucket const &key) const;

private:
    std::vector<TypeAndCollation> m_root;
    bool m_hasStrings = false;
    bool m_hasUndefinedCollations = false;
};
