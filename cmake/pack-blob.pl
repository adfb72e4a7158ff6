#!/usr/bin/env perl
# Packs a file for carrying inside a program: "ZEVZ", the size and CRC-32 of the file (little-endian),
# then the file as one zlib stream at the highest level. The zlib format holds no time stamp, so the
# same file always packs to the same bytes.
#   pack-blob.pl <input> <output>
use strict;
use warnings;
use Compress::Zlib qw(compress crc32 Z_BEST_COMPRESSION);

@ARGV == 2 or die "usage: pack-blob.pl <input> <output>\n";
my ($input, $output) = @ARGV;
open(my $in, '<:raw', $input) or die "pack-blob: cannot read $input: $!\n";
my $bytes = do { local $/; <$in> };
close($in);
my $stream = compress($bytes, Z_BEST_COMPRESSION) // die "pack-blob: zlib failed on $input\n";
open(my $out, '>:raw', "$output.tmp") or die "pack-blob: cannot write $output: $!\n";
print {$out} 'ZEVZ', pack('VV', length($bytes), crc32($bytes)), $stream or die "pack-blob: cannot write $output: $!\n";
close($out) or die "pack-blob: cannot write $output: $!\n";
rename("$output.tmp", $output) or die "pack-blob: cannot write $output: $!\n";
