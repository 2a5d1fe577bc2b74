<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="side_tiles" tilewidth="16" tileheight="16" tilecount="24" columns="8">
	<image source="side_tiles.png" width="128" height="48"/>
	<tile id="0">
		<properties>
			<property name="sprite" value="tile_ground"/>
			<property name="collision" value="102"/>
		</properties>
	</tile>
	<tile id="1">
		<properties>
			<property name="sprite" value="tile_slope"/>
			<property name="collision" value="162"/>
		</properties>
	</tile>
	<tile id="2">
		<properties>
			<property name="sprite" value="tile_plank"/>
			<property name="collision" value="302"/>
		</properties>
	</tile>
	<tile id="3">
		<properties>
			<property name="sprite" value="tile_ladder"/>
			<property name="collision" value="500"/>
		</properties>
	</tile>
	<tile id="4">
		<properties>
			<property name="sprite" value="tile_rope"/>
			<property name="collision" value="435"/>
		</properties>
	</tile>
	<tile id="5">
		<properties>
			<property name="sprite" value="tile_water"/>
			<property name="special" value="water"/>
		</properties>
	</tile>
	<tile id="6">
		<properties>
			<property name="sprite" value="tile_dirt"/>
		</properties>
	</tile>
	<tile id="7">
		<properties>
			<property name="type" value="hero"/>
			<property name="sub" value="0"/>
		</properties>
	</tile>
	<tile id="8">
		<properties>
			<property name="type" value="walker"/>
			<property name="sub" value="1"/>
		</properties>
	</tile>
	<tile id="9">
		<properties>
			<property name="type" value="knight"/>
			<property name="sub" value="2"/>
		</properties>
	</tile>
	<tile id="10">
		<properties>
			<property name="type" value="thrower"/>
			<property name="sub" value="3"/>
		</properties>
	</tile>
	<tile id="11">
		<properties>
			<property name="type" value="mage"/>
			<property name="sub" value="4"/>
		</properties>
	</tile>
	<tile id="12">
		<properties>
			<property name="type" value="flier"/>
			<property name="sub" value="5"/>
		</properties>
	</tile>
	<tile id="13">
		<properties>
			<property name="type" value="collectable"/>
			<property name="sub" value="1"/>
		</properties>
	</tile>
	<tile id="14">
		<properties>
			<property name="type" value="collectable"/>
			<property name="sub" value="7"/>
		</properties>
	</tile>
	<tile id="15">
		<properties>
			<property name="type" value="breakable"/>
			<property name="sub" value="1"/>
		</properties>
	</tile>
	<tile id="16">
		<properties>
			<property name="type" value="rescuee"/>
			<property name="sub" value="1"/>
		</properties>
	</tile>
	<tile id="17">
		<properties>
			<property name="type" value="merchant"/>
			<property name="sub" value="1"/>
		</properties>
	</tile>
	<tile id="18">
		<properties>
			<property name="type" value="moving_platform"/>
			<property name="sub" value="1"/>
		</properties>
	</tile>
	<tile id="19">
		<properties>
			<property name="type" value="collectable"/>
			<property name="sub" value="3"/>
		</properties>
	</tile>
	<tile id="20">
		<properties>
			<property name="type" value="collectable"/>
			<property name="sub" value="5"/>
		</properties>
	</tile>
	<tile id="21">
		<properties>
			<property name="type" value="collectable"/>
			<property name="sub" value="6"/>
		</properties>
	</tile>
	<tile id="22">
		<properties>
			<property name="sprite" value="tile_grass"/>
		</properties>
	</tile>
	<tile id="23">
		<properties>
			<property name="sprite" value="tile_surf"/>
		</properties>
	</tile>
</tileset>
