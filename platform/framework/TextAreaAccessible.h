#pragma once

namespace Framework {

// Tells assistive technology of text areas through their own accessible interface;
// installed once, before the first text area is shown.
void InstallTextAreaAccessibility();

}  // namespace Framework
