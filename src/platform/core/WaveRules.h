#pragma once
// What makes a wave file a voice the program plays, for the player and for
// whatever takes voices in from outside (a shared category), so that a voice
// accepted anywhere also plays. Needs libsndfile's header only.

#include <sndfile.h>

// Voices last seconds; a longer file is refused rather than decoded into
// hundreds of megabytes.
inline constexpr sf_count_t kLongestVoiceSeconds = 600;
inline constexpr int kMostVoiceChannels = 255;

// A WAV file of any of libsndfile's three wave containers.
inline bool IsWaveFormat(int Format)
{
    const int Major = Format & SF_FORMAT_TYPEMASK;
    return Major == SF_FORMAT_WAV || Major == SF_FORMAT_WAVEX || Major == SF_FORMAT_RF64;
}
