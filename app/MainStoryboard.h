#pragma once

// Registers the scenes of the main storyboard "Main"; its initial scene is the root tab bar controller.
void registerMainStoryboard();
