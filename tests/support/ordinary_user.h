#pragma once

// Most users are not root, and the superuser reads every folder whatever its permissions. A test of what an
// ordinary user meets runs as one: when the test program runs as root, RanAsOrdinaryUser runs the current
// test function (only its current row of data, in a data-driven one) again in a child process as the user
// nobody, verifies that it passed, and returns true (the caller then returns); otherwise it returns false and
// the caller goes on as the user it is.
bool RanAsOrdinaryUser();

// Called first thing in a test program: in the child that RanAsOrdinaryUser starts, gives up root for good.
void BecomeOrdinaryUserWhenAsked();
