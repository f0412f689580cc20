// The fame file: reading and writing the ten best results of a level.
#pragma once
