#pragma once

// Makes the event pages' pictures available (the library is static).
void initEventResources();
