// What tests change in the ranking client.
#pragma once

// The bounds of one post attempt, in milliseconds; tests make them short so
// that a case about a bound waits a fraction of a second, not seconds.
struct PostBounds {
  int lookupMs;
  int exchangeMs;
};
PostBounds postBoundsInUse(void);
void setPostBounds(PostBounds bounds);  // {postLookupBoundMs, postExchangeBoundMs} puts them back
