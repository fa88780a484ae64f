/*
 * Turns a draw list into text for tests by mapping action types to names through a fixed table and
 * appending the name of the node acted on.
 */
#ifndef SCENEDRAWLISTTEXT_H
#define SCENEDRAWLISTTEXT_H

#include <string>
#include <vector>

#include "renderer/VuRenderAction.h"
#include "scenetree/VuSceneNode.h"

// A draw list as readable lines "KIND node" ("KIND -" for a null node), so
// that a whole sequence compares at once and a mismatch shows where.
inline std::vector<std::string> DrawListText(const std::vector<CVURenderAction>& list)
{
    // The index is the numeric action type, so the order must follow the enum: 1 gives DRAW_NODE
    // and 17 gives POP_CAMERA. Slot 0 also stands for types outside the table.
    static const char* const KINDS[] = {"?",
                                        "DRAW_NODE",
                                        "PUSH_CLIPPING",
                                        "POP_CLIPPING",
                                        "PUSH_TARGET",
                                        "POP_TARGET",
                                        "PUSH_BLEND_MODE",
                                        "POP_BLEND_MODE",
                                        "DRAW_MASKED_NODE",
                                        "POP_MASK_BLEND_MODE",
                                        "PUSH_EFFECT_TARGET",
                                        "POP_EFFECT_TARGET",
                                        "DRAW_EFFECT_PASSES",
                                        "PUSH_TARGET_NO_CLEAR",
                                        "PUSH_CAMERA",
                                        "SET_CAMERA",
                                        "APPLY_CAMERA",
                                        "POP_CAMERA"};
    std::vector<std::string> lines;
    for (const CVURenderAction& action : list)
    {
        // The unsigned cast turns a negative type into a large number, so the single test against
        // 17 covers both ends: 18 and -1 both become "?" instead of reading outside the table.
        const unsigned int type = static_cast<unsigned int>(action.GetActionType());
        const unsigned int kind = type <= 17 ? type : 0;
        const CVUSceneNode* node = action.GetNode();
        lines.push_back(std::string(KINDS[kind]) + " " + (node != nullptr ? std::string(node->GetName()) : "-"));
    }
    return lines;
}

#endif
