#!/usr/bin/env perl
# Sizes of the parts of a program, from the map its link wrote (-Wl,-Map): the bytes of every input
# section that lands in the image, summed by where it came from. Prints "part<TAB>bytes" lines.
#   size-parts.pl setup.map
use strict;
use warnings;

my %label = (
    own     => 'own code and data',
    png     => 'libpng',
    zlib    => 'zlib',
    runtime => 'C and C++ runtime (libstdc++, libgcc, mingw-w64 CRT, winpthread)',
    imports => 'Windows import stubs and tables',
    other   => 'relocations and linker padding',
);
my @order = qw(own png zlib runtime imports other);

sub part_of {
    my ($file) = @_;
    return 'png' if $file =~ m{libzev_png\.a\(};
    return 'zlib' if $file =~ m{/libz\.a\(};
    return 'own' if $file =~ m{(^|/)(CMakeFiles/|libzev_)};
    return 'imports' if $file =~ m{/lib(?!stdc\+\+|supc\+\+|gcc|gcc_eh|mingw32|mingwex|msvcrt|moldname|pthread|winpthread)\w+\.a\(};
    return 'runtime' if $file =~ m{\.(a\(|o$)};
    return 'other';
}

my (%bytes, $section, $pending);
my $in_map = 0;
# Output sections without bytes in the file, or dropped by the strip.
my $skip = qr/^\.(bss|debug|zdebug|stab|rsrc)|^\/\d/;
open(my $map, '<', $ARGV[0] // die "usage: size-parts.pl <map>\n") or die "size-parts: $ARGV[0]: $!\n";
while (my $line = <$map>) {
    chomp $line;
    if (!$in_map) {
        $in_map = 1 if $line =~ /^Linker script and memory map/;
        next;
    }
    if ($line =~ /^(\.\S+|\S+)\s*(?:0x[0-9a-f]+\s+0x[0-9a-f]+)?/ && $line !~ /^\s/) {
        $section = $1;
        next;
    }
    next if !defined $section || $section =~ $skip;
    if (defined $pending) {
        if ($line =~ /^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$/) {
            $bytes{part_of($2)} += hex $1;
        }
        undef $pending;
        next;
    }
    if ($line =~ /^ (\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$/) {
        $bytes{part_of($3)} += hex $2;
    } elsif ($line =~ /^ \*fill\*\s+0x[0-9a-f]+\s+0x([0-9a-f]+)/) {
        $bytes{other} += hex $1;
    } elsif ($line =~ /^ ([^\s*]\S*)$/) {
        $pending = $1; # a long section name: address, size and file follow on the next line
    }
}
close($map);
printf "%s\t%d\n", $label{$_}, $bytes{$_} // 0 for @order;
