/*
 * Scores words made of a fixed prefix and digits against a measured size. Test answers 0 for a
 * word of any other form, parses the digits of the rest and passes the number to CompareWithValue,
 * where a derived class takes its measurement and calls Score.
 */
#include "asset/VuSizeConfiguration.h"

#include <cmath>
#include <cstdlib>

CVUSizeConfiguration::CVUSizeConfiguration(CVUString prefix, int prefixLength)
    : m_prefix(prefix), m_prefixLength(prefixLength)
{
}

CVUSizeConfiguration::CVUSizeConfiguration(const CVUSizeConfiguration& other)
    : CVUAbstractAssetConfiguration(other), m_prefix(other.m_prefix), m_prefixLength(other.m_prefixLength)
{
}

CVUSizeConfiguration::~CVUSizeConfiguration()
{
}

bool CVUSizeConfiguration::IsQualifier(CVUString word) const
{
    // The length must exceed the prefix, so a bare prefix without a digit is no qualifier.
    if (m_prefixLength < 0 || word.GetLength() <= static_cast<VU_UINT32>(m_prefixLength))
    {
        return false;
    }
    if (word.Left(static_cast<VU_UINT32>(m_prefixLength)) != m_prefix)
    {
        return false;
    }
    const std::string& text = word.ToStdString();
    const size_t start = word.Left(static_cast<VU_UINT32>(m_prefixLength)).GetSizeInBytes();
    for (size_t i = start; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
    }
    return true;
}

VU_UINT32 CVUSizeConfiguration::Test(CVUString word) const
{
    if (!IsQualifier(word))
    {
        return 0;
    }
    const CVUString digits = word.SubStr(static_cast<VU_UINT32>(m_prefixLength));
    const double value = std::strtod(digits.GetData(), nullptr);
    return CompareWithValue(static_cast<float>(value));
}

// Zero means no match; otherwise the closer value scores lower: 720 measured against 600 gives
// 121, against 720 gives 1. The half unit of slack lets 599.6 match 600, also with 1.
VU_UINT32 CVUSizeConfiguration::Score(float measure, float value)
{
    if (!(measure >= value - 0.5f))
    {
        return 0;
    }
    const float margin = std::trunc(measure - value);
    // Bounds the margin so that the cast and the added 1 fit in 32 bits; an infinite margin ends
    // in 0 too.
    if (!(margin < 4294967294.0f))
    {
        return 0;
    }
    return static_cast<VU_UINT32>(margin) + 1;
}
