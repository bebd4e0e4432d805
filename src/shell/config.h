// shell/config.h — the configuration dialog and pavlom2.cfg.
#pragma once

void Configuration();
