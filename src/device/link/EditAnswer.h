#pragma once

#include "device/link/SysExTransaction.h"

namespace qb7
{

/** What the device said of an edit it was sent, as far as this side of the line can tell: the one decision behind
    every word to the user about an edit that did not land, so that no panel tells a lost answer as a refusal.
*/
enum class EditAnswer
{
    taken,    ///< Its own answer to this very edit, without an error.
    notTaken, ///< Its own answer, with an error; or the edit was dropped unsent. The device holds what it held.

    /** No word of its own on it: it stayed silent, its answer came damaged, the link went while the edit was on its
        way, or the answer that came may have been the line's repeat of another's. The device may have taken it.
    */
    unknown
};

/** For a finished request that changes something on the device. */
EditAnswer getEditAnswer (const SysExTransaction&);

/** The same for one that is ending with this status, which it does not show yet. */
EditAnswer getEditAnswer (const SysExTransaction&, SysExTransaction::Status);

} // namespace qb7
