/*
 * Adds one record's counts to a running sum, leaving the sum's start, end and length alone.
 */
#include "engine/core/OutgoingMessage.h"

void OutgoingMessage::addTo(OutgoingMessage& totals) const {
    totals.messages += messages;
    for (int i = 0; i < 10; ++i) {
        totals.counters[i] += counters[i];
    }
    for (int i = 0; i < 16; ++i) {
        totals.kindCounts[i] += kindCounts[i];
    }
}
