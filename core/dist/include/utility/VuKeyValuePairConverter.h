#ifndef VUKEYVALUEPAIRCONVERTER_H
#define VUKEYVALUEPAIRCONVERTER_H

#include <utility>
#include <vector>

#include "utility/VuString.h"

// Converts between a text of key-value pairs and an ordered list of pairs.
//
// In the text a colon separates a key from its value and a semicolon ends a
// pair ("font:Sans; size:12;"). Double quotes protect white space and the two
// separators, and a backslash makes the next character ordinary. White space
// around keys and values (outside quotes) is dropped; pairs with an empty key
// are dropped. Text written by ConvertKeyValuePairListToString reads back as
// the same list, less its pairs with an empty key.
class CVUKeyValuePairConverter
{
public:
    typedef std::pair<CVUString, CVUString> KeyValuePair;
    typedef std::vector<KeyValuePair> KeyValuePairList;

    static KeyValuePairList ExtractKeyValuePairs(const CVUString& text);
    static CVUString ConvertKeyValuePairListToString(const KeyValuePairList& list);

private:
    CVUKeyValuePairConverter();
};

#endif
