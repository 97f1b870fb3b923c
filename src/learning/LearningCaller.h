#pragma once
// The launchers of learning, review and the quiz: the start dialog first, then
// the player or the quiz for the chosen category, each shown modally and
// destroyed when it is closed.

// Mode 0 learning, 1 review; a Mode outside 0..2 does nothing.
void CallResourcePlayer(int Mode);
void CallResourceTesting();
