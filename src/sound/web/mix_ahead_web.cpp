// mix_ahead_web.cpp -- mixing ahead, in the browser build: not at all.
//
// A page has no threads to mix on (threads in WebAssembly need a page
// served with cross-origin isolation, which a plain static server does not
// give). Nothing is mixed ahead: MixAheadTake never has a tick, so the kit
// mixes each one itself when the output needs it, which gives the same
// samples and player information in the same order.
#include "sound/mix_ahead.h"

namespace nebula::sound {

MixAhead::~MixAhead() = default;

void MixAheadStart(MixAhead& a, std::function<void(MixedTick&)> mix) {
    a.mix = std::move(mix);
    a.running = false;
}

bool MixAheadTake(MixAhead&, MixedTick*) { return false; }

void MixAheadStop(MixAhead& a, bool) { a.mixed.clear(); }

}  // namespace nebula::sound
