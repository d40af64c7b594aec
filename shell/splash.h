// The splash screen: creates the controller, writes the default saves where
// they are missing, fades in and out over eight seconds on black.
#pragma once

void splash_kind_register();
