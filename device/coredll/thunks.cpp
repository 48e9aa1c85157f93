// The device's other libraries hold no code of their own here: each export is a thunk into the stand-in
// coredll.dll or into the desktop library that has the call.
